#include "updates/update_choices.h"

#include <algorithm>

QString date_text(const QDate& date) {
    return date.toString(u"yyyy-MM-dd");
}

bool set_aside(const QString& tag, const UpdateChoices& choices, const QString& today) {
    if (tag == choices.skipped_update_version)
        return true;
    return tag == choices.update_later_version && today == choices.update_later_date;
}

bool apply_update_choice(const QString& choice, const QString& tag, const QString& today,
                         UpdateChoices& choices) {
    if (choice == u"later") {
        choices.update_later_version = tag;
        choices.update_later_date = today;
        return true;
    }
    if (choice == u"skip") {
        choices.skipped_update_version = tag;
        // A postponement of another tag stays.
        if (choices.update_later_version == tag) {
            choices.update_later_version.clear();
            choices.update_later_date.clear();
        }
        return true;
    }
    return false;
}

QPoint centred_position(const QRect& owner, const QSize& dialog) {
    return {owner.x() + std::max(0, (owner.width() - dialog.width()) / 2),
            owner.y() + std::max(0, (owner.height() - dialog.height()) / 2)};
}
