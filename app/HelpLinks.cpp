// HelpLinks: the program's fixed addresses, the mail that recommends it and where its manual is.
#include "HelpLinks.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace qm::gui {

const char* const HomePageAddress = QM_HOME_PAGE;
const char* const AuthorPageAddress = QM_HOME_PAGE "author/";
const char* const AuthorMailAddress = "author@quillmesh.example.org";

QString TellFriendsMailAddress() {
    const QString body =
        QStringLiteral("\"Quillmesh\"\r\n"
                       "You can make a translation text data from two documents.\r\n"
                       "Translation memory/Dictionary Data/Language Study, etc.\r\n"
                       "Homepage: ") +
        QString::fromLatin1(HomePageAddress) +
        QStringLiteral("\r\n(You can download the latest version from the URL)");
    // RFC 6068 lets these stand as they are in a header value; everything else but letters,
    // digits and "-._~" is percent-encoded, so blanks, "/", "&" and "=" cannot end the field,
    // and "+" is encoded too, as some mail programs read it as a blank.
    const QByteArray plain = QByteArrayLiteral("!$'()*,;:@");
    return QStringLiteral("mailto:?subject=Quillmesh&body=") +
           QString::fromLatin1(QUrl::toPercentEncoding(body, plain));
}

QStringList ManualPlaces() {
    return {QCoreApplication::applicationDirPath() + QStringLiteral("/Manual.pdf"),
            QStringLiteral(QM_DOC_DIR "/Manual.pdf")};
}

QString FindManual(const QStringList& places) {
    for (const QString& place : places)
        if (QFileInfo(place).isFile()) return place;
    return {};
}

} // namespace qm::gui
