// platform/Ads.h, answered by the live engine's test ad service.
#include <array>

#include "engine/ads/TestAdService.h"
#include "platform/Ads.h"
#include "platform/Component.h"

#ifndef RH_ADS_GAME_ID
// A build that sets its own value must give a quoted string, because defaultGameId initialises a
// string_view from it.
#define RH_ADS_GAME_ID ""
#endif

namespace rh::Ads {
namespace {

// Asked again on every call, not kept, so a service that starts or goes away later is noticed;
// null when none is live.
TestAdService* service() { return TestAdService::current(); }

/// The listener's component, or an empty id (and a log line) when it is not one.
template <class L>
ComponentId listenerId(L& listener) {
    // A cross-cast through the listener's complete object: it finds the Component side even though
    // L itself need not derive from Component. Only the id is passed on, so the service holds no
    // pointer to the listener.
    if (const auto* c = dynamic_cast<const Component*>(&listener)) return c->id();
    if (Engine* e = Engine::current()) e->log().line("ADS: a listener that is not a component hears nothing");
    return {};
}

// The order must follow the enumerators of BannerPosition, since name and bannerPositionNamed cast
// between value and index: index 2 has to be the top right corner.
constexpr std::array<std::string_view, 7> kPositions = {"TopLeft",     "TopCenter",    "TopRight", "BottomLeft",
                                                        "BottomCenter", "BottomRight", "Center"};

}  // namespace

std::string_view name(InitializationError error) {
    switch (error) {
        case InitializationError::Internal: return "INTERNAL_ERROR";
        case InitializationError::InvalidArgument: return "INVALID_ARGUMENT";
        case InitializationError::Network: return "NETWORK_ERROR";
    }
    // Reached only by a value that none of the cases names.
    return "UNKNOWN";
}

std::string_view name(LoadError error) {
    switch (error) {
        case LoadError::NotInitialized: return "NOT_INITIALIZED";
        case LoadError::NoFill: return "NO_FILL";
        case LoadError::Network: return "NETWORK_ERROR";
        case LoadError::InvalidPlacement: return "INVALID_PLACEMENT";
        case LoadError::Internal: return "INTERNAL_ERROR";
    }
    return "UNKNOWN";
}

std::string_view name(ShowError error) {
    switch (error) {
        case ShowError::NotInitialized: return "NOT_INITIALIZED";
        case ShowError::NotReady: return "NOT_READY";
        case ShowError::AlreadyShowing: return "ALREADY_SHOWING";
        case ShowError::Network: return "NETWORK_ERROR";
        case ShowError::InvalidPlacement: return "INVALID_PLACEMENT";
        case ShowError::Playback: return "PLAYBACK_ERROR";
        case ShowError::Internal: return "INTERNAL_ERROR";
    }
    return "UNKNOWN";
}

std::string_view name(CompletionState state) {
    switch (state) {
        case CompletionState::Skipped: return "SKIPPED";
        case CompletionState::Completed: return "COMPLETED";
        case CompletionState::Unknown: return "UNKNOWN";
    }
    return "UNKNOWN";
}

// Unlike the other overloads, a value of 7 or more has no fallback text here: at() throws
// std::out_of_range.
std::string_view name(BannerPosition position) { return kPositions.at(static_cast<std::size_t>(position)); }

// The match is exact, case included: "TopLeft" gives index 0, "topleft" gives nullopt.
std::optional<BannerPosition> bannerPositionNamed(std::string_view text) {
    for (std::size_t i = 0; i < kPositions.size(); ++i)
        if (kPositions[i] == text) return static_cast<BannerPosition>(i);
    return std::nullopt;
}

bool isSupported() { return service() && service()->supported(); }

// Without a live service nothing is queued and the listener hears nothing. The identifier is
// copied into a string because the answer comes in a later step, when the caller's view may be
// gone.
void initialize(std::string_view gameId, bool testMode, InitializationListener& listener) {
    if (auto* s = service()) s->initialize(std::string(gameId), testMode, listenerId(listener));
}

void load(std::string_view placement, LoadListener& listener) {
    if (auto* s = service()) s->load(std::string(placement), listenerId(listener));
}

void show(std::string_view placement, ShowListener& listener) {
    if (auto* s = service()) s->show(std::string(placement), listenerId(listener));
}

void setBannerPosition(BannerPosition position) {
    if (auto* s = service()) s->setBannerPosition(position);
}

void showBanner(std::string_view placement) {
    if (auto* s = service()) s->showBanner(std::string(placement));
}

void hideBanner() {
    if (auto* s = service()) s->hideBanner();
}

// Empty both when no service is live and when the service has no banner on screen.
std::optional<Ui::Rect> bannerArea() {
    auto* s = service();
    return s ? s->bannerArea(Ui::screenSize()) : std::nullopt;
}

// Works without a live service too: the settings are then skipped and the build's or the test
// identifier is returned.
std::string defaultGameId() {
    // The data folder's settings first, then the build's; a test identifier unless either is set.
    if (auto* s = service(); s && !s->settings().gameId.empty()) return s->settings().gameId;
    if (std::string_view built = RH_ADS_GAME_ID; !built.empty()) return std::string(built);
    return std::string(TestAdSettings::kTestGameId);
}

}  // namespace rh::Ads
