#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace harlune {

// The engine's service that start-up makes; asking for it earlier is a programming error.
template <typename Service>
Service& made(const std::unique_ptr<Service>& service, const char* name) {
    if (!service)
        throw std::logic_error(std::string("The engine's ") + name + " is used before start-up made it.");
    return *service;
}

} // namespace harlune
