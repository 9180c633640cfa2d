#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/FieldText.h"
#include "platform/Ui.h"

// The advertising service: banner, full-screen (interstitial) and rewarded advertisements
// under placement identifiers. Requests return at once; every result comes back later to the
// listener on the main thread, from the frame loop, never from inside the request. Listeners
// are components and are held weakly: one destroyed with its scene hears nothing more.
namespace rh::Ads {

/// Where the banner sits on the screen.
enum class BannerPosition : std::uint8_t { TopLeft, TopCenter, TopRight, BottomLeft, BottomCenter, BottomRight, Center };

enum class InitializationError : std::uint8_t { Internal, InvalidArgument, Network };
enum class LoadError : std::uint8_t { NotInitialized, NoFill, Network, InvalidPlacement, Internal };
enum class ShowError : std::uint8_t { NotInitialized, NotReady, AlreadyShowing, Network, InvalidPlacement, Playback, Internal };
/// How a full-screen advertisement ended: closed before its end, watched to its end, or cut off.
enum class CompletionState : std::uint8_t { Skipped, Completed, Unknown };

/// The service's own names for its kinds, as log lines write them ("NO_FILL", "COMPLETED").
[[nodiscard]] std::string_view name(InitializationError error);
[[nodiscard]] std::string_view name(LoadError error);
[[nodiscard]] std::string_view name(ShowError error);
[[nodiscard]] std::string_view name(CompletionState state);
[[nodiscard]] std::string_view name(BannerPosition position);
[[nodiscard]] std::optional<BannerPosition> bannerPositionNamed(std::string_view name);

class InitializationListener {
public:
    virtual ~InitializationListener() = default;
    virtual void onInitializationComplete() = 0;
    virtual void onInitializationFailed(InitializationError error, const std::string& message) = 0;
};

class LoadListener {
public:
    virtual ~LoadListener() = default;
    virtual void onAdLoaded(const std::string& placement) = 0;
    virtual void onAdFailedToLoad(const std::string& placement, LoadError error, const std::string& message) = 0;
};

class ShowListener {
public:
    virtual ~ShowListener() = default;
    virtual void onShowFailure(const std::string& placement, ShowError error, const std::string& message) = 0;
    virtual void onShowStart(const std::string& placement) = 0;
    virtual void onShowClick(const std::string& placement) = 0;
    virtual void onShowComplete(const std::string& placement, CompletionState state) = 0;
};

/// Whether the service serves the platform the game runs on.
[[nodiscard]] bool isSupported();
/// Starts the service for a game; the listener hears complete or failed.
void initialize(std::string_view gameId, bool testMode, InitializationListener& listener);
/// Loads an advertisement for the placement; the listener hears loaded or failed to load.
void load(std::string_view placement, LoadListener& listener);
/// Shows the placement's loaded advertisement full screen; the listener hears failure, or
/// start, clicks and completion.
void show(std::string_view placement, ShowListener& listener);
void setBannerPosition(BannerPosition position);
/// Shows the banner of a placement (loading it first when needed).
void showBanner(std::string_view placement);
/// Hides the banner; it stays loaded and shows again at once.
void hideBanner();

/// The screen area the banner covers while it is shown, in screen pixels: what the HUD keeps clear of.
[[nodiscard]] std::optional<Ui::Rect> bannerArea();
/// The implementation's game identifier, the default of the scenes' setting.
[[nodiscard]] std::string defaultGameId();

}  // namespace rh::Ads

namespace rh {

/// A banner position as a scene setting and console field: its name ("BottomCenter").
template <>
struct FieldText<Ads::BannerPosition> {
    static std::optional<std::string> read(Ads::BannerPosition p) { return std::string(Ads::name(p)); }
    static bool write(Ads::BannerPosition& p, std::string_view text) {
        const auto named = Ads::bannerPositionNamed(text);
        if (named) p = *named;
        return named.has_value();
    }
};

}  // namespace rh
