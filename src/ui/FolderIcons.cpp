#include "FolderIcons.h"

#include <QApplication>
#include <QStyle>

namespace FolderIcons {

namespace {

struct Pair
{
    QIcon open = QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon);
    QIcon closed = QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon);
};

const Pair &pair()
{
    // Never destroyed: at exit it would go after the application object,
    // which an icon must not outlive.
    static const Pair *const icons = new Pair;
    return *icons;
}

} // namespace

const QIcon &open()
{
    return pair().open;
}

const QIcon &closed()
{
    return pair().closed;
}

} // namespace FolderIcons
