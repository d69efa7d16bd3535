// UrlOpener: the desktop's opener for files, web pages and mail addresses.
#include "UrlOpener.h"

#include <QDesktopServices>

namespace qm::gui {

bool DesktopUrlOpener::Open(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

} // namespace qm::gui
