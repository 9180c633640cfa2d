/*
 * Carries out the words that follow "ads" in a console line and gives back a one-line reply that
 * starts with ok or error. The test ad service is looked up afresh for each request, so nothing is
 * remembered here between commands. The first word picks the action and only set reads what comes
 * after it; with no word at all the reply describes the banner and the advertisement on screen.
 */
#include "app/AdsConsole.h"

#include <cmath>

#include "engine/ads/TestAdService.h"
#include "platform/FieldText.h"

namespace rh::AdsConsole {
namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

/// Tenths of a second are plenty for a script.
std::string seconds(double s) { return floatText(std::round(s * 10) / 10); }

// The left= part and the bare word closable appear only while an advertisement is showing, so a
// script must not count on a fixed number of words.
std::string state(const TestAdService& ads) {
    std::string reply = "ok banner=";
    reply += ads.bannerShown() ? std::string(Ads::name(ads.bannerPosition())) : "hidden";
    if (const auto& shown = ads.shownAd()) {
        reply += " ad=" + shown->placement + " left=" + seconds(shown->secondsLeft());
        reply += shown->closable() ? " closable" : "";
    } else {
        reply += " ad=none";
    }
    return reply;
}

}  // namespace

std::string answer(std::string_view arguments) {
    TestAdService* ads = TestAdService::current();
    if (!ads) return "error no ad service";
    std::string_view rest = trim(arguments);
    // For "set fill=1" the verb is set and rest becomes fill=1. Without a space, find gives npos,
    // substr takes the whole text as the verb, and rest is empty.
    const std::size_t space = rest.find(' ');
    const std::string_view verb = rest.substr(0, space);
    rest = space == std::string_view::npos ? std::string_view() : trim(rest.substr(space));

    if (verb.empty()) return state(*ads);
    if (verb == "close") {
        const auto& shown = ads->shownAd();
        if (!shown) return "error no advertisement is showing";
        if (!shown->closable())
            return "error the advertisement can be closed in " + seconds(shown->secondsLeft()) + " seconds";
        // Worked out before close() changes what the service shows. Only a rewarded advertisement
        // shown for less than kRewardedLength counts as skipped; one without a reward is reported
        // as completed.
        const bool skipped = shown->rewarded && shown->shownFor < ShownAd::kRewardedLength;
        ads->close();
        return std::string("ok ") + std::string(Ads::name(skipped ? Ads::CompletionState::Skipped
                                                                  : Ads::CompletionState::Completed));
    }
    if (verb == "settings") {
        const TestAdSettings& s = ads->settings();
        return "ok fill=" + floatText(s.fill) + " latency=" + floatText(s.latency) + " fail=" +
               std::string(failureName(s.fail)) + " game-id=" + Ads::defaultGameId() +
               " supported=" + (s.supported ? "true" : "false");
    }
    if (verb == "click") return ads->click() ? "ok" : "error no advertisement is showing";
    if (verb == "interrupt") {
        if (!ads->interrupt()) return "error no advertisement is showing";
        return "ok " + std::string(Ads::name(Ads::CompletionState::Unknown));
    }
    if (verb == "set") {
        // The pairs are applied to a copy, so a list that is refused partway leaves the service's
        // settings as they were.
        TestAdSettings settings = ads->settings();
        std::string why;
        if (rest.empty() || !settings.apply(rest, why)) return "error " + (rest.empty() ? "ads set needs key=value pairs" : why);
        ads->setSettings(settings);
        return "ok";
    }
    return "error ads takes nothing, close, click, interrupt, settings or set";
}

}  // namespace rh::AdsConsole
