// The main screen's answers to its AR sky view: the card's row and arrow, the events' nodes and
// points, and the globe's controls around the switch.
#include "common/EventTexts.h"
#include "main_screen/ViewController.h"

namespace {

constexpr double kHeaderTopInAr = 6;
constexpr double kGoToMeHeightOnGlobe = 46;

void setImage(const std::shared_ptr<ui::Button>& button, const char* name) {
  if (button) button->setImageName(name);
}

}  // namespace

class ScreenSkyHost final : public SkyHost {
 public:
  explicit ScreenSkyHost(ViewController& screen) : s_(screen) {}

  // --- What the sky view reads -------------------------------------------------------------------
  int64_t skyCardRow() const override { return s_.card().state().AltitudeOnPopupRenderID; }
  std::shared_ptr<platform::ar::Node> skyArrow() const override {
    return s_.card().state().arrowNode;
  }
  const std::vector<std::shared_ptr<platform::ar::Node>>& skyEventNodes() const override {
    return s_.events().state().cdmNodes;
  }
  int64_t skyLastEventFlight() const override { return s_.events().state().lastGoToCdmID; }
  const std::vector<globe::Sphere>& skyEventPoints() const override {
    return s_.events().state().cdmShapeSphere;
  }
  std::vector<std::string> skyEventIds() const override {
    std::vector<std::string> ids;
    ids.reserve(s_.events().state().eventCache.size());
    for (const auto& event : s_.events().state().eventCache)
      ids.push_back(eventText(event, "EventID"));
    return ids;
  }

  // --- What the sky view asks of the screen ------------------------------------------------------
  void skyCardCameraIcons(const char* imageName) override {
    setImage(s_.events().ObserveCDMButton, imageName);
    setImage(s_.card().PopupGoToSat, imageName);
  }
  void skyGlobeToObserver() override {
    globe::GlobeView* globe = s_.globeCamera().globe();
    if (!globe) return;
    globe->flyTo(s_.location().longitude(), s_.location().latitude(), 0, globe->camera().heading,
                 s_.globeCamera().flightSeconds());
  }
  void skyChrome(bool on) override {
    if (on) {
      if (s_.menu().HeaderTop) s_.menu().HeaderTop->setConstant(kHeaderTopInAr);
      if (s_.globeCamera().GoToMeHeight) s_.globeCamera().GoToMeHeight->setConstant(0);
      return;
    }
    if (s_.globeCamera().GoToMeHeight)
      s_.globeCamera().GoToMeHeight->setConstant(kGoToMeHeightOnGlobe);
    if (s_.globeCamera().GoToMe) s_.globeCamera().GoToMe->sendTouchUpInside();
    if (s_.menu().HeaderTop) s_.menu().HeaderTop->setConstant(kHeaderTopInAr);
  }
  void skyFadeChrome(bool on) override {
    if (s_.globeCamera().GoToMe) s_.globeCamera().GoToMe->setAlpha(on ? 0 : 1);
    s_.layoutIfNeeded();
  }
  void skyKeepArrow(std::shared_ptr<platform::ar::Node> arrow) override {
    s_.card().keepArrowNode(std::move(arrow));
  }
  void skyKeepEventNode(size_t index, std::shared_ptr<platform::ar::Node> node) override {
    s_.events().keepArNode(index, std::move(node));
  }

 private:
  ViewController& s_;
};

std::unique_ptr<SkyHost> makeScreenSkyHost(ViewController& screen) {
  return std::make_unique<ScreenSkyHost>(screen);
}
