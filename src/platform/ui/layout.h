#pragma once
// Writing direction of the scene: a right-to-left language mirrors the layout.
#include <string_view>

#include "platform/ui/element.h"

// Whether texts in the language with this key ("ar", "he", "fa_IR" ...) run right to left.
bool right_to_left_language(std::string_view lang_key);
// Sets the scene root's `rightToLeft` property, which mirrors the layout under it; the scene keeps
// the parts whose order is fixed (the digit display) as they are.
void set_right_to_left(const Element& root, bool on);
