#pragma once

class QTranslator;

namespace rendo {

//! Qt's own texts (file dialogs, text fields' context menus, standard buttons) in Japanese, as the
//! rest of the windows, from the translations Qt installs beside itself; the translation installed
//! (owned by the application), or nothing when it is not there: the windows then show those texts
//! in English.
QTranslator* UseQtJapaneseTexts();

}  // namespace rendo
