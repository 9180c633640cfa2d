// The console's ads command and the data folder's settings file for the test ad service.
#include <gtest/gtest.h>

#include <fstream>

#include "ads/AdsManager.h"
#include "app/SettingsFile.h"
#include "tests/support/GameFixture.h"
#include "tests/store/StoreTestSupport.h"

namespace rh::test {
namespace {

// Drives the ads through console commands and compares the full reply text, so a change in wording
// or field order breaks these tests.
class AdsConsoleTest : public GameFixture {
protected:
    AdsConsoleTest() {
        // The latency is set before the object with the manager exists, so requests made as it
        // starts already run without delay.
        EXPECT_EQ(run("ads set latency=0"), "ok");
        loadScene(0, [] { createObject("Ads").add<AdsManager>(); });
    }
};

TEST_F(AdsConsoleTest, TellsWhatIsShownAndClosesClicksAndCutsOffLikeThePlayer) {
    EXPECT_EQ(run("ads"), "ok banner=hidden ad=none");
    // The banner needs frames to appear: it is hidden right after loading and shown two frames
    // later.
    EXPECT_EQ(run("frames 2"), "ok frame 2");
    EXPECT_EQ(run("ads"), "ok banner=BottomCenter ad=none");
    EXPECT_EQ(run("call AdsManager.ShowNonRewardedAd"), "ok");
    EXPECT_EQ(run("ads"), "ok banner=BottomCenter ad=Interstitial_Android left=5");
    EXPECT_EQ(run("ads click"), "ok");
    // 120 frames are 2 of the 5 seconds, which leaves the 3 named in the refusal. The click before
    // it did not close the advertisement.
    EXPECT_EQ(run("frames 120"), "ok frame 122");
    EXPECT_EQ(run("ads close"), "error the advertisement can be closed in 3 seconds");
    // Together with the 120 before, this makes 301 frames, one more than the 5 seconds need, so
    // the countdown has surely reached 0.
    EXPECT_EQ(run("frames 181"), "ok frame 303");
    EXPECT_EQ(run("ads"), "ok banner=BottomCenter ad=Interstitial_Android left=0 closable");
    EXPECT_EQ(run("ads close"), "ok COMPLETED");
    EXPECT_EQ(run("ads close"), "error no advertisement is showing");

    EXPECT_EQ(run("frames 200"), "ok frame 503");  // the rewarded placement's preload
    EXPECT_EQ(run("call AdsManager.ShowRewardedAd"), "ok");
    // Unlike the interstitial, a rewarded advertisement can be closed at once, but the result is
    // then SKIPPED instead of COMPLETED.
    EXPECT_EQ(run("ads close"), "ok SKIPPED");
    EXPECT_EQ(run("frames 200"), "ok frame 703");
    EXPECT_EQ(run("call AdsManager.ShowRewardedAd"), "ok");
    EXPECT_EQ(run("ads interrupt"), "ok UNKNOWN");
    EXPECT_EQ(run("ads interrupt"), "error no advertisement is showing");
    EXPECT_EQ(run("ads click"), "error no advertisement is showing");
    // One more frame runs before the log is read, so that the result of the interrupted show has
    // had a frame to arrive.
    EXPECT_EQ(run("frames 1"), "ok frame 704");
    EXPECT_TRUE(logged("OnVeltoAdsShowClick: Interstitial_Android"));
    EXPECT_TRUE(logged("OnVeltoAdsShowComplete: [SKIPPED]: Rewarded_Android"));
    EXPECT_TRUE(logged("OnVeltoAdsShowComplete: [UNKNOWN]: Rewarded_Android"));
}

TEST_F(AdsConsoleTest, SetsTheServiceAndRefusesWhatItCannotTake) {
    EXPECT_EQ(run("ads set fill=0.5,fail=no-fill,game-id=909"), "ok");
    // The latency of 0 comes from the fixture's constructor: a set command changes only the keys
    // it names.
    EXPECT_EQ(run("ads settings"), "ok fill=0.5 latency=0 fail=no-fill game-id=909 supported=true");
    EXPECT_EQ(run("ads set fill=2"), "error fill takes a number from 0 to 1");
    EXPECT_EQ(run("ads set"), "error ads set needs key=value pairs");
    EXPECT_EQ(run("ads dance"), "error ads takes nothing, close, click, interrupt, settings or set");
    // The same reply as before the refused commands shows that none of them changed a setting.
    EXPECT_EQ(run("ads settings"), "ok fill=0.5 latency=0 fail=no-fill game-id=909 supported=true");
}

TEST(SettingsFile, ReadsTheAdKeysAndReportsEveryLineItCannotUse) {
    TempDir dir;
    std::ofstream(dir / "settings.txt") << "# the QA phone\n"
                                           "\n"
                                           "ads.fill = 0.75\n"
                                           "ads.latency=3\r\n"
                                           "ads.fail = network\n"
                                           "ads.fill = lots\n"
                                           "sound.volume = 3\n"
                                           "just words\n"
                                           "ads.game-id = 31337\n";
    TestAdSettings ads;
    std::vector<std::string> problems;
    SettingsFile::read(dir / "settings.txt", ads, problems);
    EXPECT_FLOAT_EQ(ads.fill, 0.75f);  // the bad line after it changed nothing
    EXPECT_FLOAT_EQ(ads.latency, 3);
    EXPECT_EQ(ads.fail, TestAdFailure::Network);
    // This key comes after three bad lines, so reading must go on past each problem.
    EXPECT_EQ(ads.gameId, "31337");
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "SETTINGS: settings.txt line 6: fill takes a number from 0 to 1",
                            "SETTINGS: settings.txt line 7: unknown key \"sound.volume\"",
                            "SETTINGS: settings.txt line 8: expected key = value",
                        }));

    TestAdSettings untouched;
    problems.clear();
    // A missing file is normal: no problem is reported and the defaults stay.
    SettingsFile::read(dir / "missing.txt", untouched, problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_FLOAT_EQ(untouched.fill, 1);
    std::filesystem::create_directories(dir / "folder.txt");
    SettingsFile::read(dir / "folder.txt", untouched, problems);
    EXPECT_EQ(problems.size(), 1u);  // a folder where the file should be: defaults, and a line
}

}  // namespace
}  // namespace rh::test
