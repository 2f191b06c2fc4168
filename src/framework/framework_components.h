#pragma once
// The framework's own component list; see docs/components.md.
#include <span>

#include "platform/component_entry.h"

// Every framework component, in the order they are made, bound and begun (and their start-up steps
// run); the app's list puts these first.
std::span<const ComponentEntry> framework_components();
