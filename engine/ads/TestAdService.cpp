/*
 * Plays the part of an ad service on the game's own clock. Requests queue events and frame() fires
 * those that are due, so no listener is called from inside the request it made. A full-screen
 * placement goes through initialisation, a load and then a show, which uses the load up. While it
 * is open the game's time scale and sound are held, and end() gives them back. The banner keeps a
 * separate state and reports to no listener.
 */
#include "engine/ads/TestAdService.h"

#include <algorithm>

#include "platform/ComponentRef.h"

namespace rh {
namespace {

// Due times are sums of frame times: a hair of slack keeps a 0.5 s latency at 60 fps on frame 30.
constexpr double kDueSlack = 1e-6;

// Events carry ids and look the listener up at delivery, as it may have gone since the request. A
// null result and a component without the interface L both come out as null, so every caller tests
// it.
template <class L>
L* listenerOf(ComponentId id) {
    return dynamic_cast<L*>(resolveComponent(id));
}

}  // namespace

TestAdService* TestAdService::current_ = nullptr;

// A rewarded advertisement counts down to its full length, another one to the moment it may be
// closed. Clamped at 0 because shownFor runs on past that moment.
double ShownAd::secondsLeft() const {
    return std::max(0.0, (rewarded ? kRewardedLength : kClosableAfter) - shownFor);
}

TestAdService::TestAdService(Engine& engine, TestAdSettings settings, std::uint64_t seed)
    : engine_(engine), settings_(std::move(settings)), random_(seed ^ 0xad5ad5ad5ull) {
    current_ = this;
}

// Clears the pointer only if it still names this service, so a newer one that has taken over stays
// current.
TestAdService::~TestAdService() {
    if (current_ == this) current_ = nullptr;
}

// A delay of 0 still waits for frame() to collect it. The growing order number keeps events with
// the same due time in the order they were queued.
void TestAdService::later(double delay, std::function<void()> fire) {
    events_.push_back({now_ + delay, order_++, std::move(fire)});
}

bool TestAdService::known(std::string_view placement) const {
    return placement == kBannerPlacement || placement == kInterstitialPlacement || placement == kRewardedPlacement;
}

bool TestAdService::fullScreen(std::string_view placement) const {
    return placement == kInterstitialPlacement || placement == kRewardedPlacement;
}

// Looks up with find, not operator[], so that asking about a placement does not create an entry
// for it.
bool TestAdService::loaded(std::string_view placement) const {
    const auto it = placements_.find(placement);
    return it != placements_.end() && it->second.loaded;
}

void TestAdService::initialize(std::string gameId, bool testMode, ComponentId listener) {
    engine_.log().line("ADS: test ad service starting for game " + (gameId.empty() ? std::string("(none)") : gameId) +
                       (testMode ? ", test mode" : ""));
    initializing_ = true;
    later(0, [this, gameId = std::move(gameId), testMode, listener] { finishInitialize(gameId, testMode, listener); });
}

// The order matters: the state is settled first, so a load asked for inside the listener's
// callback already takes the right path; then the waiting loads are answered, then the banner
// starts. A network failure wins over an empty identifier.
void TestAdService::finishInitialize(std::string gameId, bool, ComponentId listener) {
    initializing_ = false;
    std::optional<std::pair<Ads::InitializationError, std::string>> failure;
    if (settings_.fail == TestAdFailure::Network)
        failure = {Ads::InitializationError::Network, "the ad service cannot be reached"};
    else if (gameId.empty())
        failure = {Ads::InitializationError::InvalidArgument, "no game identifier was given"};
    initialized_ = !failure;

    if (auto* l = listenerOf<Ads::InitializationListener>(listener)) {
        if (failure)
            l->onInitializationFailed(failure->first, failure->second);
        else
            l->onInitializationComplete();
    }
    // Emptied before the loop, so each waiting load is handled once and the member can be refilled
    // meanwhile.
    auto waiting = std::exchange(waitingForInit_, {});
    for (auto& [placement, waiter] : waiting) {
        if (initialized_) {
            startLoad(placement, waiter);
        } else {
            // The captures copy both values, since the bindings refer to the local list, which is
            // gone when the event fires.
            later(0, [placement = placement, waiter = waiter] {
                if (auto* l = listenerOf<Ads::LoadListener>(waiter))
                    l->onAdFailedToLoad(placement, Ads::LoadError::NotInitialized, "the ad service did not initialise");
            });
        }
    }
    // Picks up a banner that showBanner asked for before the service was ready.
    if (initialized_ && banner_.wanted && !banner_.loaded && !banner_.loading) startBannerLoad();
}

// Three cases: ready starts the load, still initialising parks it until finishInitialize, and
// never started or failed answers NotInitialized.
void TestAdService::load(std::string placement, ComponentId listener) {
    if (initialized_) {
        startLoad(placement, listener);
    } else if (initializing_) {
        waitingForInit_.emplace_back(std::move(placement), listener);
    } else {
        later(0, [placement = std::move(placement), listener] {
            if (auto* l = listenerOf<Ads::LoadListener>(listener))
                l->onAdFailedToLoad(placement, Ads::LoadError::NotInitialized, "initialise the ad service first");
        });
    }
}

// Loads of one placement share a single outcome: three requests during one latency give one call
// of finishLoad, which tells all three listeners.
void TestAdService::startLoad(const std::string& placement, ComponentId listener) {
    Placement& p = placements_[placement];
    p.listeners.push_back(listener);
    if (p.loading) return;  // joins the load in flight
    p.loading = true;
    later(settings_.latency, [this, placement] { finishLoad(placement); });
}

// Decides a load when it finishes, not when it is asked for; nullopt means success. Shared by the
// banner and the full-screen placements.
std::optional<std::pair<Ads::LoadError, std::string>> TestAdService::loadOutcome(const std::string& placement) {
    if (settings_.fail == TestAdFailure::Network) return {{Ads::LoadError::Network, "the ad service cannot be reached"}};
    if (settings_.fail == TestAdFailure::InvalidPlacement || !known(placement))
        return {{Ads::LoadError::InvalidPlacement, "the game has no placement named " + placement}};
    // With a fill of 0.25 a draw of 0.2 loads and one of 0.3 does not. A forced NoFill
    // short-circuits and uses up no random number.
    const bool filled = settings_.fail != TestAdFailure::NoFill &&
                        std::uniform_real_distribution<float>(0.0f, 1.0f)(random_) < settings_.fill;
    if (!filled) return {{Ads::LoadError::NoFill, "no advertisement to fill " + placement}};
    return std::nullopt;
}

void TestAdService::finishLoad(const std::string& placement) {
    Placement& p = placements_[placement];
    p.loading = false;
    const auto failure = loadOutcome(placement);
    // A failure leaves the flag alone, so an advertisement loaded earlier stays ready.
    if (!failure) p.loaded = true;
    // The list is taken out first and loading is already false, so a listener that loads again
    // from its callback begins a new load without disturbing this loop.
    for (ComponentId id : std::exchange(p.listeners, {})) {
        auto* l = listenerOf<Ads::LoadListener>(id);
        if (!l) continue;
        if (failure)
            l->onAdFailedToLoad(placement, failure->first, failure->second);
        else
            l->onAdLoaded(placement);
    }
}

// The first failing check names the error, so the order is part of the behaviour: a second show
// during an advertisement reports AlreadyShowing even if its placement is not loaded.
void TestAdService::show(std::string placement, ComponentId listener) {
    std::optional<std::pair<Ads::ShowError, std::string>> failure;
    if (!initialized_)
        failure = {Ads::ShowError::NotInitialized, "the ad service is not initialised"};
    else if (settings_.fail == TestAdFailure::Network)
        failure = {Ads::ShowError::Network, "the ad service cannot be reached"};
    else if (settings_.fail == TestAdFailure::InvalidPlacement || !fullScreen(placement))
        failure = {Ads::ShowError::InvalidPlacement, "the game has no full-screen placement named " + placement};
    else if (settings_.fail == TestAdFailure::Show)
        failure = {Ads::ShowError::Playback, "the test advertisement could not be played"};
    else if (shown_)
        failure = {Ads::ShowError::AlreadyShowing, "another advertisement is showing"};
    else if (!loaded(placement))
        failure = {Ads::ShowError::NotReady, placement + " has no advertisement loaded"};
    if (failure) {
        later(0, [placement = std::move(placement), listener, failure = *failure] {
            if (auto* l = listenerOf<Ads::ShowListener>(listener)) l->onShowFailure(placement, failure.first, failure.second);
        });
        return;
    }
    open(placement, listener);
}

// Expects show() to have made its checks: nothing here tests whether another advertisement is
// open.
void TestAdService::open(const std::string& placement, ComponentId listener) {
    placements_[placement].loaded = false;  // an advertisement is shown once
    shown_ = ShownAd{placement, placement == kRewardedPlacement, 0};
    shownListener_ = listener;
    // The game stands still under the advertisement, and gets back what it had.
    held_ = {engine_.time().scale(), engine_.audioPaused};
    // Must come after held_ is filled, or the zero scale would be saved as the game's own. A game
    // already paused keeps its 0 in held_ and is still paused after the close.
    holdGame();
    engine_.log().line("ADS: showing " + placement);
    later(0, [placement, listener] {
        if (auto* l = listenerOf<Ads::ShowListener>(listener)) l->onShowStart(placement);
    });
}

// Run at opening and again each frame while the advertisement is up. If the game sets its scale to
// 1 meanwhile, the next frame stores 1 in held_ and puts 0 back.
void TestAdService::holdGame() {
    // A scene that starts under the advertisement sets its own time scale and sound: that is
    // what it gets back at the close.
    if (engine_.time().scale() != 0) {
        held_.timeScale = engine_.time().scale();
        engine_.time().setScale(0);
    }
    if (!engine_.audioPaused) {
        held_.audioPaused = false;
        engine_.audioPaused = true;
    }
}

// Needs an open advertisement, which the callers check.
void TestAdService::end(Ads::CompletionState state) {
    // Copied before the reset, which destroys the placement name along with shown_.
    const std::string placement = shown_->placement;
    const ComponentId listener = shownListener_;
    shown_.reset();
    engine_.time().setScale(held_.timeScale);
    engine_.audioPaused = held_.audioPaused;
    engine_.log().line("ADS: closed " + placement + " (" + std::string(Ads::name(state)) + ")");
    later(0, [placement, listener, state] {
        if (auto* l = listenerOf<Ads::ShowListener>(listener)) l->onShowComplete(placement, state);
    });
}

TestAdService::CloseResult TestAdService::close() {
    if (!shown_) return CloseResult::NothingShown;
    if (!shown_->closable()) return CloseResult::NotYet;
    // A rewarded advertisement closed before its full length counts as Skipped; one without a
    // reward is Completed as soon as it can be closed.
    const bool watched = !shown_->rewarded || shown_->shownFor >= ShownAd::kRewardedLength;
    end(watched ? Ads::CompletionState::Completed : Ads::CompletionState::Skipped);
    return CloseResult::Closed;
}

// Reports the click and leaves the advertisement open.
bool TestAdService::click() {
    if (!shown_) return false;
    later(0, [placement = shown_->placement, listener = shownListener_] {
        if (auto* l = listenerOf<Ads::ShowListener>(listener)) l->onShowClick(placement);
    });
    return true;
}

// Ends at once, without asking closable(), and with a state that is neither completed nor skipped.
bool TestAdService::interrupt() {
    if (!shown_) return false;
    end(Ads::CompletionState::Unknown);
    return true;
}

void TestAdService::showBanner(std::string placement) {
    // A different placement resets all the flags, including loading, so it starts a load of its
    // own. The same placement keeps what it has loaded.
    if (placement != banner_.placement) banner_ = Banner{std::move(placement)};
    banner_.wanted = true;
    if (banner_.loaded)
        banner_.shown = true;
    else if (initialized_ && !banner_.loading)
        startBannerLoad();
    // Otherwise it loads once the service has initialised.
}

// The loaded flag stays, so showing the same banner again needs no new load.
void TestAdService::hideBanner() {
    banner_.wanted = false;
    banner_.shown = false;
}

void TestAdService::startBannerLoad() {
    banner_.loading = true;
    later(settings_.latency, [this, placement = banner_.placement] {
        if (placement != banner_.placement) return;  // another banner was asked for meanwhile
        banner_.loading = false;
        if (const auto failure = loadOutcome(placement)) {
            engine_.log().line("ADS: the banner " + placement + " did not load: [" + std::string(Ads::name(failure->first)) +
                               "] " + failure->second);
            return;
        }
        banner_.loaded = true;
        // A banner hidden during its load is kept ready but not shown.
        banner_.shown = banner_.wanted;
    });
}

// Y grows upwards, so the top positions subtract the height. A banner scaled to 300 by 50 on a
// 1000 by 600 screen lies at (700, 550) for TopRight and (350, 275) for Center.
std::optional<Ui::Rect> TestAdService::bannerArea(Vec2 screen) const {
    if (!banner_.shown) return std::nullopt;
    const float scale = Ui::canvasScaleFor(screen);
    const Vec2 size = kBannerSize * scale;
    using P = Ads::BannerPosition;
    const P p = bannerPosition_;
    const float x = p == P::TopLeft || p == P::BottomLeft     ? 0.0f
                    : p == P::TopRight || p == P::BottomRight ? screen.x - size.x
                                                              : (screen.x - size.x) * 0.5f;
    const float y = p == P::TopLeft || p == P::TopCenter || p == P::TopRight ? screen.y - size.y
                    : p == P::Center                                          ? (screen.y - size.y) * 0.5f
                                                                              : 0.0f;
    return Ui::Rect{{x, y}, {x + size.x, y + size.y}};
}

void TestAdService::frame(float) {
    // Unscaled time, because the held game has a scale of 0 and scaled time would stop the
    // advertisement and the queue.
    const double dt = engine_.time().unscaledDelta();
    now_ += dt;
    if (shown_) {
        shown_->shownFor += dt;
        holdGame();
        // Comes before the due events are gathered, so the completion queued by end() is delivered
        // in this same step.
        if (shown_->rewarded && shown_->shownFor >= ShownAd::kRewardedLength) end(Ads::CompletionState::Completed);
    }
    // Only what was due when the step began: a listener that asks again waits for the next one.
    std::vector<Event> due;
    for (auto it = events_.begin(); it != events_.end();) {
        if (it->due <= now_ + kDueSlack) {
            due.push_back(std::move(*it));
            it = events_.erase(it);
        } else {
            ++it;
        }
    }
    // By due time, then by order of request.
    std::sort(due.begin(), due.end(),
              [](const Event& a, const Event& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    // The due events were moved out of events_ beforehand, so a callback that queues another does
    // not upset this loop.
    for (Event& e : due) e.fire();
}

}  // namespace rh
