#pragma once
// The program's embedded files for a test to own: a ResourceManager with its archive unpacked. Header
// only: the test programs of several folders use it.

#include "app/resources/resource_manager.h"

namespace quorv::test_support {

class LoadedResources : public ResourceManager {
public:
    LoadedResources() { Load(); }
};

}  // namespace quorv::test_support
