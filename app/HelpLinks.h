// HelpLinks: the program's fixed addresses, the mail that recommends it and where its manual is.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace qm::gui {

// The author's home page, opened by "Go to Author's Homepage" and quoted in the mail to friends.
extern const char* const HomePageAddress;
// The page shown as "Author's Homepage" in the About box.
extern const char* const AuthorPageAddress;
// The author's mail address, shown in the About box.
extern const char* const AuthorMailAddress;

// The "mailto:" address of "Write to friends": no recipient, the subject "Quillmesh" and a body
// of five lines (the name in quotation marks, two lines of description, the home page, where the
// latest version is), every character outside RFC 6068's plain set percent-encoded.
QString TellFriendsMailAddress();

// The places the manual "Manual.pdf" is looked for, in order: beside the program, then the
// installed documentation folder.
QStringList ManualPlaces();

// The first of places that is an existing file; empty when none is.
QString FindManual(const QStringList& places);

} // namespace qm::gui
