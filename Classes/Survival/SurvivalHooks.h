#pragma once

// What the screens around a survival fight (tips, countdown, pause, result) ask of it. The
// survival layer registers itself while it exists (setShared(this) when built,
// setShared(nullptr) when destroyed); with none registered, those screens log and skip the call.
class SurvivalHooks {
public:
    virtual ~SurvivalHooks() = default;

    virtual void setLevelStart() = 0;
    virtual void setPauseAction(int action) = 0;
    virtual int getCurScore() const = 0;
    virtual int getCurCoin() const = 0;
    // The stage reached.
    virtual int getCurLevel() const = 0;
    virtual void shake(float duration, int amplitude, float stepTime) = 0;
    virtual void quitLevel() = 0;
    virtual void retryLevel() = 0;

    static SurvivalHooks* shared() { return s_shared; }
    static void setShared(SurvivalHooks* hooks) { s_shared = hooks; }

private:
    static inline SurvivalHooks* s_shared = nullptr;
};
