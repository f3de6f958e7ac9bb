#pragma once

namespace harlune {

// Where the built-in engine's server stands; missing means llama.cpp could not be found.
enum class EngineRun { missing, stopped, starting, running, failed };

} // namespace harlune
