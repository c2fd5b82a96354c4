#pragma once
#include <cstddef>
#include <vector>

typedef union pixman_image pixman_image_t;

namespace jb {

// Small pictures of the pixman backend share 1024 x 1024 pages, so sprites of different pictures
// drawn one after another are one draw call. A picture moves onto a page at its first draw: the
// draw order is the same in every run, so the pages are too. A freed place is taken again by the
// next picture of the same size (levels load the same pictures again).
class PictureAtlas {
public:
    static constexpr int kPageSide = 1024;
    static constexpr int kLargestSide = 256;

    struct Slot {
        pixman_image_t* page = nullptr;
        int x = 0, y = 0, wide = 0, high = 0;
    };

    PictureAtlas() = default;
    PictureAtlas(const PictureAtlas&) = delete;
    PictureAtlas& operator=(const PictureAtlas&) = delete;
    ~PictureAtlas();

    // Copies the picture onto a page; false when it is too large for one (or memory is short).
    bool place(pixman_image_t* picture, Slot& slot);
    // The picture there is gone; a page without pictures is freed.
    void release(const Slot& slot);
    int pageCount() const { return int(pages_.size()); }
    // The rows of the pages in use (a page's memory is zero-filled on demand: rows never
    // written take none).
    size_t pageBytes() const;

private:
    struct Shelf {
        int y, high, x;
    };
    struct Page {
        pixman_image_t* image = nullptr;
        std::vector<Shelf> shelves;
        std::vector<Slot> freed;
        int nextY = 0;
        int live = 0;
    };
    bool placeOn(Page& page, int wide, int high, Slot& slot);

    std::vector<Page> pages_;
};

}  // namespace jb
