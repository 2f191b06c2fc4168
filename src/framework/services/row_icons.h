#pragma once
// The icons of a list box's rows, one download per address: each row names its icon by an index here
// and shows the row template's own picture until that icon arrives.
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/widgets.h"

class RowIcons {
public:
    // A new list: no addresses, no pictures.
    void clear() {
        addresses_.clear();
        index_of_.clear();
        pictures_.clear();
    }
    // The index of the icon at this address, counted once however many rows name it.
    std::size_t add(std::string address) {
        const auto [it, added] = index_of_.try_emplace(address, addresses_.size());
        if (added) {
            addresses_.push_back(std::move(address));
            pictures_.emplace_back();
        }
        return it->second;
    }
    // In the order first met.
    const std::vector<std::string>& addresses() const { return addresses_; }
    // False when `which` is not an icon of this list.
    bool arrived(std::size_t which, PictureRef picture) {
        if (which >= pictures_.size()) return false;
        pictures_[which] = std::move(picture);
        return true;
    }
    // Keeps the first row's picture and colour as the placeholder; true the first time.
    bool take_placeholder(const ImageElement& icon) {
        if (placeholder_taken_) return false;
        placeholder_taken_ = true;
        placeholder_ = icon.picture();
        placeholder_color_ = icon.color();
        return true;
    }
    // The row's icon: the one arrived, or the placeholder until it does.
    void show(const ImageElement& icon, std::size_t which) const {
        const PictureRef* arrived = which < pictures_.size() ? &pictures_[which] : nullptr;
        if (arrived && *arrived) {
            icon.set_picture(*arrived);
            icon.set_color({1, 1, 1, 1});
        } else {
            icon.set_picture(placeholder_);
            icon.set_color(placeholder_color_);
        }
    }

private:
    std::vector<std::string> addresses_;
    std::unordered_map<std::string, std::size_t> index_of_;
    std::vector<PictureRef> pictures_;  // null until it arrives
    bool placeholder_taken_ = false;
    PictureRef placeholder_;
    Color placeholder_color_;
};
