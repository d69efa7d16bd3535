// TempSettingsHome: points a test program's settings file into a temporary folder, so that
// windows made by tests never read or write the settings of the user running them.
#pragma once

#include <QTemporaryDir>
#include <QtGlobal>

namespace qm::gui::test {

// Sets XDG_CONFIG_HOME to a fresh folder that lives as long as the object; meant as one static
// object of a test program, made before its main runs.
class TempSettingsHome {
public:
    TempSettingsHome() { qputenv("XDG_CONFIG_HOME", dir_.path().toLocal8Bit()); }
    QString Path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

} // namespace qm::gui::test
