#pragma once
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "../fightscreens/ScreenTestSupport.h"
#include "Menus/DailyLogin.h"
#include "Survival/ScreenSupport.h"
#include "platform/Clock.h"
#include "platform/UserDefault.h"
#include "scene/Layer.h"

// The reward screens on the headless director, with the game's clock pinned to a local date
// (UTC) that moves only with the stepped frames.
class RewardsTest : public ScreenTest {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        ScreenTest::SetUp();
        jb::UserDefault::instance().reload();
        setClock("2024-03-10 09:00:00");
    }
    void TearDown() override {
        ScreenTest::TearDown();
        jb::UserDefault::instance().reload();
        jb::Clock::reset();
    }

    static void setClock(const char* local) {
        int64_t at = 0;
        ASSERT_TRUE(jb::Clock::parseLocalTime(local, at)) << local;
        jb::Clock::setNow(double(at));
    }

    // A restart: the profile is read again from the save file.
    static GameConfigData* restartProfile() {
        GameConfigData::purgeSharedGameConfigData();
        GameConfigData* p = GameConfigData::sharedGameConfigData();
        p->initData();
        return p;
    }
};

// A screen that opens the daily reward, counting the dialog's goodbyes.
class DailyOpener : public jb::Layer, public DailyLoginOpener {
public:
    static DailyOpener* create() { return jb::createAutoreleased<DailyOpener>(); }
    void backFromDailyLogin() override { ++backs; }
    int backs = 0;
};
