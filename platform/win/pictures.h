// The program's pictures from the executable's resources, drawn at the size a window's DPI asks for.
#pragma once

#include <windows.h>

#include <initializer_list>

#include "platform/picture_resize.h"
#include "platform/win/gdi_objects.h"

// A bitmap resource of the executable by name; empty when the executable has none.
UniqueBitmap LoadBitmapResource(const char* name);

// The picture at width x height from its sources, bitmap resources of the same drawing at several sizes: a
// source of exactly that size as it is; otherwise the narrowest source at least as wide (the widest when none is),
// resized by area averaging. Empty when the executable has none of the sources.
UniqueBitmap PictureAtSize(std::initializer_list<const char*> sources, int width, int height);

// A button glyph, size x size, from its sources as above; in each source every pixel of its bottom-left pixel's
// colour is turned into the button face first, so that the resized edges blend into the face.
UniqueBitmap GlyphAtSize(std::initializer_list<const char*> sources, int size);

// The pixels of a bitmap.
Picture PixelsOf(HBITMAP bitmap);
