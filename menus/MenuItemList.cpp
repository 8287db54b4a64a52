/*
 * Fills a fixed row of slots in order and prints the filled ones.
 */
#include "menus/MenuItemList.h"

#include "render/Text.h"

MenuItemList::MenuItemList(int size) : size(size), entries_(static_cast<size_t>(size)) {}

MenuItem* MenuItemList::add(const std::string& text, float angle)
{
    if (filled >= size)
        return nullptr;
    entries_[filled] = std::make_unique<MenuItem>(text, angle);
    return entries_[filled++].get();
}

void MenuItemList::print(const platform::Font& font) const
{
    // Slots not yet filled hold null and are skipped, so a part-filled list prints too.
    for (const auto& entry : entries_)
        if (entry)
            render::printLeft(font, static_cast<int>(entry->x), static_cast<int>(entry->y), entry->text, 1);
}
