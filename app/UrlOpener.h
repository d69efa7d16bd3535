// UrlOpener: hands a file, web page or mail address to the desktop, behind a seam tests record.
#pragma once

#include <QList>
#include <QUrl>

namespace qm::gui {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Asks the desktop to open url with the program associated with it (PDF viewer, browser,
    // mail program).  True when the desktop took it.  No shell ever sees the address: it goes
    // to the desktop's opener as one argument.
    virtual bool Open(const QUrl& url) = 0;
};

// The real desktop: QDesktopServices::openUrl.
class DesktopUrlOpener : public UrlOpener {
public:
    bool Open(const QUrl& url) override;
};

// Records every address asked for and answers with `result`.
class RecordingUrlOpener : public UrlOpener {
public:
    QList<QUrl> opened;
    bool result = true;

    bool Open(const QUrl& url) override {
        opened << url;
        return result;
    }
};

} // namespace qm::gui
