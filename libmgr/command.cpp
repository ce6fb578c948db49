/*
 * Splits one command text into an operation and a folded name, using the first character and
 * sometimes the second. It opens no file and keeps no state.
 */
#include "libmgr/command.h"

#include "platform/dos/doscase.h"

using namespace qvg::platform;

Command parsecommand(std::string_view text) {
    const char symbol = text[0];
    std::string argument = dosfolded(text.substr(1));
    // Tested before the other symbols, so #$X gives nothing, not nopassword, while +$AB gives
    // addpassword with AB.
    if (argument.starts_with('$')) {
        Operation operation = symbol == '+'   ? Operation::addpassword
                              : symbol == '-' ? Operation::removepassword
                              : symbol == '*' ? Operation::modifypassword
                                              : Operation::nothing;
        return {operation, argument.substr(1)};
    }
    if (symbol == '#') return {Operation::nopassword, argument};
    // Must come before the switch, which would take -*A.TXT as remove with the name *A.TXT.
    if (symbol == '-' && argument.starts_with('*')) return {Operation::removeextracted, argument.substr(1)};
    if (symbol == '*' && argument.starts_with('-')) return {Operation::extractremoving, argument.substr(1)};
    switch (symbol) {
        case '+': return {Operation::add, argument};
        case '-': return {Operation::remove, argument};
        case '*': return {Operation::extract, argument};
        case '@': return {Operation::listfile, argument};
        default: return {Operation::openfile, argument};
    }
}
