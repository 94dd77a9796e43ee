// The key codes of the screens: those of platform/keyboard/key.h,
// which names every key once, reachable as screen::KeyEsc and the like.
#pragma once

#include "platform/keyboard/key.h"

namespace torb::screen {

using namespace platform::keys;  // NOLINT(google-build-using-namespace)

}  // namespace torb::screen
