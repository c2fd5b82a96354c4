/*
 * Packs small pictures into shared pages by shelves, rows of a fixed height filled from left to
 * right. place tries the pages in order through placeOn and copies the picture into the slot
 * found; release hands the slot back. The image pointer in a slot identifies its page, so it still
 * matches after pages_ moves its elements.
 */
#include "render/PictureAtlas.h"

#include <pixman.h>

#include <algorithm>

#include "base/Log.h"

namespace jb {

PictureAtlas::~PictureAtlas() {
    for (Page& page : pages_) pixman_image_unref(page.image);
}

bool PictureAtlas::placeOn(Page& page, int wide, int high, Slot& slot) {
    for (auto it = page.freed.begin(); it != page.freed.end(); ++it) {
        if (it->wide == wide && it->high == high) {
            slot = *it;
            page.freed.erase(it);
            return true;
        }
    }
    // Shelves a little taller than the picture are fine; much taller ones would waste the rest.
    for (Shelf& shelf : page.shelves) {
        // A picture 40 high takes a shelf from 40 to 52 high (40 + 10 + 2).
        if (shelf.high >= high && shelf.high <= high + high / 4 + 2 && shelf.x + wide <= kPageSide) {
            slot = {page.image, shelf.x, shelf.y, wide, high};
            shelf.x += wide;
            return true;
        }
    }
    if (page.nextY + high > kPageSide) return false;
    page.shelves.push_back({page.nextY, high, wide});
    slot = {page.image, 0, page.nextY, wide, high};
    page.nextY += high;
    return true;
}

bool PictureAtlas::place(pixman_image_t* picture, Slot& slot) {
    const int wide = pixman_image_get_width(picture), high = pixman_image_get_height(picture);
    if (wide > kLargestSide || high > kLargestSide || wide <= 0 || high <= 0) return false;
    Page* chosen = nullptr;
    for (Page& page : pages_) {
        if (placeOn(page, wide, high, slot)) {
            chosen = &page;
            break;
        }
    }
    if (!chosen) {
        Page page;
        page.image = pixman_image_create_bits(PIXMAN_a8r8g8b8, kPageSide, kPageSide, nullptr, 0);
        if (!page.image) {
            log("picture atlas: no memory for another page");
            return false;
        }
        pages_.push_back(std::move(page));
        chosen = &pages_.back();
        // Finds room at once: sides are at most 256 and the new page is an empty 1024 square.
        placeOn(*chosen, wide, high, slot);
    }
    ++chosen->live;
    // SRC overwrites alpha too, so nothing of a picture freed earlier shows through.
    pixman_image_composite32(PIXMAN_OP_SRC, picture, nullptr, chosen->image, 0, 0, 0, 0, slot.x, slot.y, wide, high);
    return true;
}

size_t PictureAtlas::pageBytes() const {
    size_t bytes = 0;
    for (const Page& page : pages_) bytes += size_t(page.nextY) * kPageSide * 4;
    return bytes;
}

void PictureAtlas::release(const Slot& slot) {
    auto it = std::find_if(pages_.begin(), pages_.end(), [&](const Page& p) { return p.image == slot.page; });
    if (it == pages_.end()) return;
    // The last picture takes the whole page with it, freed list included; until then the place
    // waits for a picture of exactly its size.
    if (--it->live > 0) {
        it->freed.push_back(slot);
        return;
    }
    pixman_image_unref(it->image);
    pages_.erase(it);
}

}  // namespace jb
