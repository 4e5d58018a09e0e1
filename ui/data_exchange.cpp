/*
 * Moves one radio index or text between a form's controls and a member, in the exchange's
 * direction.
 */
#include "data_exchange.h"

#include "template_form.h"

void DataExchange::Radio(int idInGroup, int& index) {
    if (m_saving) {
        index = m_form.CheckedIndex(idInGroup);
    } else {
        m_form.SetCheckedIndex(idInGroup, index);
    }
}

void DataExchange::Text(int id, std::string& text) {
    if (m_saving) {
        text = m_form.Text(id);
    } else {
        m_form.SetText(id, text);
    }
}
