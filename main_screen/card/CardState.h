// The satellite card's and the go-to list's state on the main screen, at its initial values.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "main_screen/card/LaunchedWithCache.h"
#include "platform/ar/Scene.h"
#include "platform/globe/GlobeView.h"

struct CardState {
  // Row on the card; -1 when no card is open.
  int64_t AltitudeOnPopupRenderID = -1;
  std::string selectedID;
  int64_t popupIsFav = 0;
  int64_t PurposeIndexForWeblink = -1;
  std::string fetchPurposeDescHelperBool = "0";
  int64_t ViewingPopupLaunchedList = 0;
  std::vector<std::string> LaunchedWithData;
  int64_t LaunchedWithDebrisCount = 0;
  // The launches seen this run (key, objects, debris), shared by the card and the list screen.
  LaunchedWithCache launchedWithCache;
  // True once the card's table knows its two cell kinds.
  bool launchedWithCellsRegistered = false;
  // Unix seconds: the moment the screen was made.
  double TodaysDateDate = 0;
  std::string TodaysDate;
  std::vector<std::shared_ptr<platform::ar::Node>> nodeBin;
  std::vector<std::shared_ptr<platform::ar::Node>> textNodeBin;
  std::shared_ptr<platform::ar::Node> arrowNode;
  std::vector<globe::Polyline> satPathLine;
  std::vector<globe::Handle> satPathComponentObject;
  std::vector<int64_t> satPathRenderId;
  // Openings of the card so far: a wait of an older opening ends when a newer one starts.
  uint64_t cardOpening = 0;
  // The opening whose satellite fetch is awaited; 0 when none (ended, given up or superseded).
  uint64_t pendingFetchOpening = 0;
  // The card's orbit track now growing; an older track stops at its next point.
  uint64_t trackToken = 0;
  // Statistics requests made; a reply of an older one, or for another satellite, is dropped.
  uint64_t statsRequest = 0;

  static constexpr double PopupBottomOn = 7;
  static constexpr double PopupBottomOff = 500;
  static constexpr double PopupImageWidthValue = 172;
  static constexpr double PopupTickerHeightOn = 47;

  // Go-to list.
  std::vector<std::string> multiGoToSatBin;
  int64_t multiGoToSatIndex = 0;
  int64_t MultiSelectEnabled = 0;
  std::string pickRandomSatBool = "0";
  // goToIdList calls so far: the fetch wait of an older list ends when a newer one starts.
  uint64_t goToRequest = 0;
  // The list whose fetch is awaited; 0 when none (ended, given up after 60 s, or superseded).
  uint64_t pendingGoTo = 0;
};
