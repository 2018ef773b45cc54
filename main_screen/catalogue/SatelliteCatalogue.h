// The main screen's satellite catalogue: its eleven columns, the category tables and the state
// the screen keeps per row, with the operations that change them.
//
// Promises:
// - Every column and every per-row list has one entry per row after `replace` and `append`; the
//   per-row state of a new row holds its initial values (no position "0", no recolour, no
//   check-in, highlight stopped, no sphere, no handle, and for its AR node the catalogue's one
//   empty node, which is in no scene: the sky view puts a row's own node in its place when it
//   draws the row).
// - `append` adds only rows whose satID is not a row yet, the first of any repeated in the batch.
// - The state is the catalogue's own: others read it through the const accessors below (one per
//   column, named as the column) and change it only through the operations, so no row is added,
//   dropped or given another satID but by `replace` and `append`.
// - `rowOf` answers from an index kept with the rows: `replace` starts it afresh and a look-up
//   takes in the rows `append` added (rows join only there, so the index never goes stale).
// - Given the list screen, `replace` and `append` hand it the catalogue's own columns to read
//   (nothing is copied); it reads them only while this catalogue lives.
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
#include "main_screen/roles/Roles.h"
#include "platform/ar/SceneGraph.h"
#include "platform/globe/GlobeView.h"
#include "platform/ui/UIKit.h"

class ListScreen;
struct CatalogueColumns;

// What the catalogue holds: the columns, the category tables and the state kept per row.
struct CatalogueState : CatalogueRows, CategoryTables {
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
};

// The category tables' columns, listed once for their accessors: X(name).
// clang-format off
#define ORB_CATEGORY_COLUMNS(X)                                                     \
  X(purposeID) X(purposes) X(purposeCount) X(purposeDesc) X(purposeWeblink)        \
  X(purposeImagelink) X(countryID) X(countries) X(countryCount) X(countryDesc)
// clang-format on

class SatelliteCatalogue : public CatalogueMarksRole {
 public:
  SatelliteCatalogue();
  // The list screen reads this catalogue's columns where they are: it is not copied or moved.
  SatelliteCatalogue(const SatelliteCatalogue&) = delete;
  SatelliteCatalogue& operator=(const SatelliteCatalogue&) = delete;
  ~SatelliteCatalogue();

  // Reads. Each column by its own name (`satID()[row]`, `posList()[row]`), the rows and the
  // tables as a whole, and the per-row state. The accessors keep the names the columns have
  // throughout the app (the list screen's copies, the service's record keys), `DidCheckin` and
  // `sats` included.
#define ORB_READ_COLUMN(type, name)       \
  const std::vector<type>& name() const { \
    return state_.name;                   \
  }
  ORB_CATALOGUE_COLUMNS(ORB_READ_COLUMN)
#undef ORB_READ_COLUMN
#define ORB_READ_CATEGORY(name)                  \
  const std::vector<std::string>& name() const { \
    return state_.name;                          \
  }
  ORB_CATEGORY_COLUMNS(ORB_READ_CATEGORY)
#undef ORB_READ_CATEGORY
  const std::vector<uint8_t>& tleUsable() const {
    return state_.tleUsable;
  }
  // Index of the purpose whose id is "61" (debris), -1 when none.
  int debrisIndex() const {
    return state_.debrisIndex;
  }
  int64_t sats() const {
    return state_.sats;
  }
  const PositionList& posList() const {
    return state_.posList;
  }
  const std::vector<int64_t>& colorChange() const {
    return state_.colorChange;
  }
  const std::vector<int64_t>& DidCheckin() const {
    return state_.DidCheckin;
  }
  const std::vector<int64_t>& highlightStop() const {
    return state_.highlightStop;
  }
  const std::vector<globe::Sphere>& objects() const {
    return state_.objects;
  }
  const std::vector<globe::Handle>& componentObjects() const {
    return state_.componentObjects;
  }
  const std::vector<std::shared_ptr<platform::ar::Node>>& nodes() const {
    return state_.nodes;
  }
  const std::vector<std::shared_ptr<const ui::Image>>& purposeImageBin() const {
    return state_.purposeImageBin;
  }
  const CatalogueRows& rows() const {
    return state_;
  }
  const CategoryTables& categories() const {
    return state_;
  }
  size_t size() const {
    return state_.size();
  }
  bool empty() const {
    return state_.empty();
  }
  const CatalogueState& state() const {
    return state_;
  }

  // Test hook: the per-row state and the category tables written directly. Columns written here
  // may disagree in length, as no operation leaves them. Rows join only through `replace` and
  // `append`: a satID written here is not looked up by `rowOf`.
  CatalogueState& stateForTest() {
    return state_;
  }

  // Replaces every row by `rows`; the list screen, when given, reads them.
  void replace(CatalogueRows&& rows, ListScreen* list);
  // Appends the rows whose satID is new (the list screen, when given, reads them); the rows
  // added.
  size_t append(CatalogueRows&& rows, ListScreen* list);
  // The row of a satellite id, -1 when none.
  int64_t rowOf(const std::string& id) const;
  // Keeps a purpose's picture and description as they arrive (nothing for an index out of range).
  void keepPurposeImage(int64_t purpose, std::shared_ptr<const ui::Image> image) override;
  void keepPurposeDescription(int64_t purpose, const std::string& text) override;
  // Every selection blink stops at its next step.
  void stopHighlights() override;
  // The row's check-in mark (nothing for a row out of range), and no row checked in.
  void markCheckedIn(int64_t row, int64_t mark) override;
  void clearCheckIns() override;
  // Every row is without a position ("0") until its chain draws it again.
  void forgetPositions();
  // Every drawn sphere takes the colour rules anew at its next step.
  void markAllForRecolour();
  // No catalogue is loaded (as before the first load).
  void markNotLoaded() {
    state_.sats = -1;
  }
  // Replaces the purpose and origin tables; every purpose picture is empty again.
  void replaceCategories(CategoryTables&& tables);

  // The per-row writes of the chains, the camera and the sky view. A row out of range is left
  // alone. The position writes run for every row at every step: inline, nothing copied.
  //
  // The row is at this point now (radians, km); its texts are written when it is next read.
  void setPosition(size_t row, double latitude, double longitude, double height, bool hasHeight) {
    if (row < state_.posList.size())
      state_.posList.setPoint(row, latitude, longitude, height, hasHeight);
  }
  // The row's position texts as they stand ("0" for none, "null" for a failed propagation).
  void setPositionTexts(size_t row, const PositionList::Texts& texts) {
    if (row < state_.posList.size()) state_.posList.setTexts(row, texts);
  }
  // The sphere drawn for the row and its handle on the globe.
  void setSphere(size_t row, const globe::Sphere& sphere, globe::Handle handle) {
    if (row < state_.objects.size()) state_.objects[row] = sphere;
    if (row < state_.componentObjects.size()) state_.componentObjects[row] = handle;
  }
  // The row shows no sphere until its chain draws one; the handle it had stays until then.
  void clearSphere(size_t row) {
    if (row < state_.objects.size()) state_.objects[row] = globe::Sphere{};
  }
  // The row's sphere took the colour rules anew.
  void clearRecolour(size_t row) {
    if (row < state_.colorChange.size()) state_.colorChange[row] = 0;
  }
  // The row's selection blink runs until `stopHighlights`.
  void startHighlight(size_t row) {
    if (row < state_.highlightStop.size()) state_.highlightStop[row] = 0;
  }
  // The row's AR node; null puts the empty node back.
  void setNode(size_t row, std::shared_ptr<platform::ar::Node> node) {
    if (row < state_.nodes.size()) state_.nodes[row] = node ? std::move(node) : emptyNode_;
  }

  // The empty node rows hold in `nodes` while they have no node of their own (never in a scene).
  const std::shared_ptr<platform::ar::Node>& emptyNode() const {
    return emptyNode_;
  }

  // The columns the list screen reads: this catalogue's own, alive as long as it is.
  std::weak_ptr<const CatalogueColumns> listColumns() const {
    return listColumns_;
  }

 private:
  // Appends per-row state at its initial values for `rows` new rows.
  void appendRowState(size_t rows);
  // Empties the per-row state, with room for `room` rows.
  void clearRowState(size_t room);
  // The satID index is built again from the first row at the next look-up.
  void forgetIndex() {
    rowBySatId_.clear();
    indexedRows_ = 0;
  }

  CatalogueState state_;
  // What a row holds in `nodes` until the sky view draws it: one node for every row, so a
  // catalogue of many rows costs no node per row while the sky view is off.
  std::shared_ptr<platform::ar::Node> emptyNode_ = platform::ar::Node::make();
  // The index behind rowOf, brought up to date by each look-up.
  mutable std::unordered_map<std::string, int64_t> rowBySatId_;
  mutable size_t indexedRows_ = 0;
  // The list screen's view of the columns above; it ends with the catalogue.
  std::shared_ptr<const CatalogueColumns> listColumns_;
};
