#pragma once

#include <QImage>
#include <QtGui/qwindowdefs.h>

#include "platform/picture_surface.h"
#include "platform/result.h"

class QScreen;

// Reading the screen's pixels into pictures.
namespace vireon {

// The whole primary screen as it is at the moment of the call, one picture pixel per
// device pixel: on a scaled screen the picture is larger than the screen's size in
// logical pixels. Screen pixel (x, y), counted from the screen's top-left corner, is
// picture pixel (x, y). Fails with a message for the user when there is no screen or the
// system does not let programs read it (a Wayland session refuses, for example).
Result<Picture> GrabScreen();

// An area of a window on `screen`, or of the screen itself when `window` is 0. The offset
// and the size are in the screen's logical pixels, as Qt counts them; a negative width or
// height reaches to the right or bottom edge. The picture holds device pixels.
Result<Picture> GrabWindowArea(QScreen& screen, WId window, int left, int top, int width, int height);

// The pixels of a grabbed bitmap in the packed colour form. The picture owns its copy;
// alpha, if any, is dropped.
Picture BitmapToPicture(const QImage& bitmap);

}  // namespace vireon
