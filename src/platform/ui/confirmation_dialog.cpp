/*
 * Adds a cancel button to the accept dialog's button row and routes its press to cancel().
 */
#include "platform/ui/confirmation_dialog.h"

#include "platform/text/translation_server.h"
#include "platform/ui/box_container.h"
#include "platform/ui/button.h"

namespace khv::platform {

ConfirmationDialog::ConfirmationDialog(std::string name) : AcceptDialog(std::move(name)) {
    _cancel = button_row()->create_child<Button>(tr("Отмена"), "Cancel");
    _cancel->set_custom_minimum_size({110, 44});
    // Index 0 puts it ahead of the buttons that the base class has already placed in the row.
    button_row()->move_child(_cancel, 0);
    _cancel->pressed.connect(this, [this] { cancel(); });
}

void ConfirmationDialog::set_cancel_button_text(std::string text) { _cancel->set_text(std::move(text)); }

}  // namespace khv::platform
