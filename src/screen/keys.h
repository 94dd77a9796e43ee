// The key codes of the screens: those of platform/key.h,
// which names every key once, reachable as screen::KeyEsc and the like.
#pragma once

#include "platform/key.h"

namespace torb::screen {

using namespace platform::keys;  // NOLINT(google-build-using-namespace)

}  // namespace torb::screen
