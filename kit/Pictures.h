// The program's pictures by name: toolbar and button pictures, window icons, the splash, the
// wallpaper and the About animation. They are compiled in as Qt resources (resources/pictures.qrc);
// a name that is not among them is tried as a file. A name found in neither gives no picture,
// which callers draw as nothing: a button then shows its caption alone.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace reg {

// The picture of that name, matched without regard to case: the program's own picture when it
// has one, otherwise the image file of that path. A null pixmap when neither exists or the file
// is no image; nothing is reported. Loaded pixmaps are cached, so repeated calls are cheap.
// PNG transparency is kept as it is. Needs a QGuiApplication.
QPixmap picture(const QString& name);

// Whether `picture(name)` gives a picture.
bool hasPicture(const QString& name);

// The picture as an icon; a null icon when there is no picture of that name.
QIcon pictureIcon(const QString& name);

} // namespace reg
