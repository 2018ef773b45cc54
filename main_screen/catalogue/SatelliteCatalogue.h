// The main screen's satellite catalogue: its eleven columns, the category tables and the state
// the screen keeps per row, with the operations that change whole rows.
//
// Promises:
// - Every column and every per-row list has one entry per row after `replace` and `append`; the
//   per-row state of a new row holds its initial values (no position "0", no recolour, no
//   check-in, highlight stopped, no sphere, no handle, and for its AR node the catalogue's one
//   empty node, which is in no scene: the sky view puts a row's own node in its place when it
//   draws the row).
// - `append` adds only rows whose satID is not a row yet, the first of any repeated in the batch.
// - `rowOf` answers from an index kept up to date with the rows; it is rebuilt when the rows
//   changed under it (a column written directly).
// - Given the list screen, `replace` and `append` keep its copies of the columns in step.
//
// Limits: main thread only. It draws nothing: the screen removes the old rows' spheres and nodes
// from the globe and the scene before a `replace`.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "main_screen/catalogue/CatalogueRecords.h"
#include "main_screen/catalogue/PositionList.h"
#include "platform/ar/SceneGraph.h"
#include "platform/globe/GlobeView.h"
#include "platform/ui/UIKit.h"

class ListScreen;

class SatelliteCatalogue : public CatalogueRows, public CategoryTables {
 public:
  // Rows; -1 before the first load. Code that needs the catalogue tests satID.size().
  int64_t sats = -1;

  // Per row: latitude, longitude (radians) and height (km) as texts; "0" until computed.
  PositionList posList;
  std::vector<int64_t> colorChange;
  std::vector<int64_t> DidCheckin;
  std::vector<int64_t> highlightStop;
  std::vector<globe::Sphere> objects;
  std::vector<globe::Handle> componentObjects;
  std::vector<std::shared_ptr<platform::ar::Node>> nodes;

  // Per purpose: its picture once loaded (an empty image until then).
  std::vector<std::shared_ptr<const ui::Image>> purposeImageBin;

  // Test hook: the rows and their state written directly; the satID index is built again at the
  // next look-up.
  SatelliteCatalogue& stateForTest() {
    rowBySatId_.clear();
    indexedRows_ = 0;
    return *this;
  }

  // Replaces every row by `rows`, and the list screen's copies when `list` is given.
  void replace(CatalogueRows&& rows, ListScreen* list);
  // Appends the rows whose satID is new, to the list screen's copies too; the rows added.
  size_t append(CatalogueRows&& rows, ListScreen* list);
  // The row of a satellite id, -1 when none.
  int64_t rowOf(const std::string& id) const;
  // Keeps a purpose's picture and description as they arrive (nothing for an index out of range).
  void keepPurposeImage(int64_t purpose, std::shared_ptr<const ui::Image> image);
  void keepPurposeDescription(int64_t purpose, const std::string& text);
  // Every selection blink stops at its next step.
  void stopHighlights();
  // The row's check-in mark (nothing for a row out of range), and no row checked in.
  void markCheckedIn(int64_t row, int64_t mark);
  void clearCheckIns();
  // Every row is without a position ("0") until its chain draws it again.
  void forgetPositions();
  // Every drawn sphere takes the colour rules anew at its next step.
  void markAllForRecolour();

  // The per-row writes of the chains, the camera and the sky view. A row out of range is left
  // alone. The position writes run for every row at every step: inline, nothing copied.
  //
  // The row is at this point now (radians, km); its texts are written when it is next read.
  void setPosition(size_t row, double latitude, double longitude, double height, bool hasHeight) {
    if (row < posList.size()) posList.setPoint(row, latitude, longitude, height, hasHeight);
  }
  // The row's position texts as they stand ("0" for none, "null" for a failed propagation).
  void setPositionTexts(size_t row, const PositionList::Texts& texts) {
    if (row < posList.size()) posList[row] = texts;
  }
  // The sphere drawn for the row and its handle on the globe.
  void setSphere(size_t row, const globe::Sphere& sphere, globe::Handle handle) {
    if (row < objects.size()) objects[row] = sphere;
    if (row < componentObjects.size()) componentObjects[row] = handle;
  }
  // The row shows no sphere until its chain draws one; the handle it had stays until then.
  void clearSphere(size_t row) {
    if (row < objects.size()) objects[row] = globe::Sphere{};
  }
  // The row's sphere took the colour rules anew.
  void clearRecolour(size_t row) {
    if (row < colorChange.size()) colorChange[row] = 0;
  }
  // The row's selection blink runs until `stopHighlights`.
  void startHighlight(size_t row) {
    if (row < highlightStop.size()) highlightStop[row] = 0;
  }
  // The row's AR node; null puts the empty node back.
  void setNode(size_t row, std::shared_ptr<platform::ar::Node> node) {
    if (row < nodes.size()) nodes[row] = node ? std::move(node) : emptyNode_;
  }
  // No catalogue is loaded (as before the first load).
  void markNotLoaded() { sats = -1; }
  // Replaces the purpose and origin tables; every purpose picture is empty again.
  void replaceCategories(CategoryTables&& tables);

  // The empty node rows hold in `nodes` while they have no node of their own (never in a scene).
  const std::shared_ptr<platform::ar::Node>& emptyNode() const { return emptyNode_; }

  // Hands a batch of rows to the list screen's copies, row by row.
  static void appendListCopies(ListScreen& list, const CatalogueRows& rows);

 private:
  // Appends per-row state at its initial values for `rows` new rows.
  void appendRowState(size_t rows);
  // Empties the per-row state, with room for `room` rows.
  void clearRowState(size_t room);

  // What a row holds in `nodes` until the sky view draws it: one node for every row, so a
  // catalogue of many rows costs no node per row while the sky view is off.
  std::shared_ptr<platform::ar::Node> emptyNode_ = platform::ar::Node::make();
  // The index behind rowOf, brought up to date by each look-up.
  mutable std::unordered_map<std::string, int64_t> rowBySatId_;
  mutable size_t indexedRows_ = 0;
};
