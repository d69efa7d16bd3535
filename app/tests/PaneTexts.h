// PaneTexts: the pane helpers and the English and Japanese sentences the window tests share.
#pragma once

#include "editor/TEditor.h"

#include <QString>
#include <QStringList>

namespace qm::gui::test {

// The logical lines of a pane.
inline QStringList LinesOf(TEditor* pane) {
    QStringList lines;
    for (int i = 0; i < pane->Lines().Count(); ++i) lines << pane->Lines().Strings(i);
    return lines;
}

// Lines as a pane's text, each with its break.
inline QString Text(const QStringList& lines) {
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// An English text and its Japanese translation, one sentence a line; the last English
// sentence became two Japanese ones.
inline const QStringList kEnglish = {
    QStringLiteral("The city library opens at nine in the morning."),
    QStringLiteral("It closes at five in the evening."),
    QStringLiteral("Children may borrow three books at a time."),
    QStringLiteral("Adults may borrow ten books, and they may keep them for two whole weeks."),
};
inline const QStringList kJapanese = {
    QString::fromUtf8("\xe5\xb8\x82\xe3\x81\xae\xe5\x9b\xb3\xe6\x9b\xb8\xe9\xa4\xa8\xe3\x81\xaf"
                      "\xe6\x9c\x9d\xe4\xb9\x9d\xe6\x99\x82\xe3\x81\xab\xe9\x96\x8b\xe3\x81\x8d"
                      "\xe3\x81\xbe\xe3\x81\x99\xe3\x80\x82"), // 市の図書館は朝九時に開きます。
    QString::fromUtf8(
        "\xe5\xa4\x95\xe6\x96\xb9\xe4\xba\x94\xe6\x99\x82\xe3\x81\xab\xe9\x96\x89"
        "\xe3\x81\xbe\xe3\x82\x8a\xe3\x81\xbe\xe3\x81\x99\xe3\x80\x82"), // 夕方五時に閉まります。
    QString::fromUtf8("\xe5\xad\x90\xe4\xbe\x9b\xe3\x81\xaf\xe4\xb8\x80\xe5\xba\xa6\xe3\x81\xab"
                      "\xe4\xb8\x89\xe5\x86\x8a\xe5\x80\x9f\xe3\x82\x8a\xe3\x82\x89\xe3\x82\x8c"
                      "\xe3\x81\xbe\xe3\x81\x99\xe3\x80\x82"), // 子供は一度に三冊借りられます。
    QString::fromUtf8("\xe5\xa4\xa7\xe4\xba\xba\xe3\x81\xaf\xe5\x8d\x81\xe5\x86\x8a\xe5\x80\x9f"
                      "\xe3\x82\x8a\xe3\x82\x89\xe3\x82\x8c\xe3\x81\xbe\xe3\x81\x99\xe3\x80"
                      "\x82"), // 大人は十冊借りられます。
    QString::fromUtf8("\xe4\xba\x8c\xe9\x80\xb1\xe9\x96\x93\xe3\x81\xbe\xe3\x82\x8b\xe3\x81\x94"
                      "\xe3\x81\xa8\xe6\x89\x8b\xe5\x85\x83\xe3\x81\xab\xe7\xbd\xae\xe3\x81\x91"
                      "\xe3\x81\xbe\xe3\x81\x99\xe3\x80\x82"), // 二週間まるごと手元に置けます。
};

} // namespace qm::gui::test
