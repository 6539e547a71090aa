#ifndef QUORVID_EMBEDDEDIMAGES_H
#define QUORVID_EMBEDDEDIMAGES_H

#include <cstddef>

// One PNG compiled into the program; the table ends with a null name.
struct EmbeddedImage
{
    const char* name;
    const unsigned char* data;
    std::size_t size;
};

extern const EmbeddedImage kEmbeddedImages[];

#endif
