#pragma once

#include <functional>

#include <QLabel>
#include <QPushButton>

#include "app/app.h"
#include "options/options_window.h"

// Opens the Options window from its button: the one that shows, since a closed one is
// deleted only once the event loop comes round.
inline OptionsWindow* open_options(App& app) {
    app.options_btn->click();
    for (OptionsWindow* window : app.findChildren<OptionsWindow*>())
        if (window->isVisible())
            return window;
    return nullptr;
}

// Opens the Options window, lets `edit` fill it in, then presses OK. True when OK closed it;
// otherwise `problem` gets the text the window shows.
inline bool choose_options(App& app, const std::function<void(OptionsWindow&)>& edit,
                           QString* problem = nullptr) {
    OptionsWindow* window = open_options(app);
    if (!window)
        return false;
    edit(*window);
    window->ok_btn->click();
    if (problem)
        *problem = window->problem_label->text();
    if (window->isVisible()) {
        window->reject();
        return false;
    }
    return true;
}
