#pragma once

#include <memory>
#include <string>
#include <vector>

#include "menus/MenuItem.h"
#include "platform/Font.h"

// A fixed number of menu entries with one of them selected. Entries are added
// in order until the list is full; the list owns them.
class MenuItemList {
public:
    explicit MenuItemList(int size);

    // Adds an entry in the next free slot; returns null once the list is full.
    MenuItem* add(const std::string& text, float angle = 0.0f);

    MenuItem* operator[](int index) { return entries_[index].get(); }
    const MenuItem* operator[](int index) const { return entries_[index].get(); }
    MenuItem* selectedItem() { return entries_[selected].get(); }

    // Prints every entry left-aligned at its position, truncated to whole pixels.
    void print(const platform::Font& font) const;

    int selected = 0;
    int filled = 0;
    const int size;

private:
    std::vector<std::unique_ptr<MenuItem>> entries_;
};
