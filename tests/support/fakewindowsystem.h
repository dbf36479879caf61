#pragma once

#include "windowsystem.h"

/// A fixed list of windows, or none at all (no display server).
class FakeWindowSystem : public WindowSystem {
public:
    std::optional<QList<TopWindow>> windows = QList<TopWindow>{};
    std::optional<QList<TopWindow>> topLevelWindows() override { return windows; }
};
