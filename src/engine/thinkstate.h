// What the engine's worker is doing, as the controller and the worker share
// it through the engine's `thinkState`.
#pragma once

namespace tamsel {

enum ThinkState : int { kThinking = 1, kPondering = 2, kIdle = 3 };

}  // namespace tamsel
