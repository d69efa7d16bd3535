// FormControls: small builders for the named controls of the window's pages.
#pragma once

#include <QButtonGroup>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QVBoxLayout>

namespace qm::gui {

template <class W> W* Named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

inline QLabel* BoldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

inline QPushButton* Button(const QString& name, const QString& caption, const QString& hint,
                           QWidget* parent) {
    auto* button = Named(new QPushButton(caption, parent), name);
    if (!hint.isEmpty()) button->setToolTip(hint);
    return button;
}

// A titled group of radio buttons named name0, name1, ...; the group's ids are the item
// indices and item 0 starts checked.
inline QGroupBox* RadioGroup(const QString& name, const QString& title, const QStringList& items,
                             QButtonGroup*& group, QWidget* parent) {
    auto* box = Named(new QGroupBox(title, parent), name);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(0);
    group = new QButtonGroup(box);
    group->setObjectName(name + QStringLiteral("Group"));
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = Named(new QRadioButton(items[i], box), name + QString::number(i));
        group->addButton(radio, i);
        layout->addWidget(radio);
    }
    group->button(0)->setChecked(true);
    return box;
}

} // namespace qm::gui
