/*
 * Gathers characters into one word that a separator or the end of an argument closes; empty words
 * are dropped, so runs of separators add nothing.
 */
#include "celconv/commandtail.h"

std::vector<std::string> commandparameters(int argc, const char* const* argv) {
    std::vector<std::string> words;
    std::string word;
    auto endword = [&] {
        if (!word.empty()) words.push_back(word);
        word.clear();
    };
    for (int i = 1; i < argc; ++i) {
        for (const char* c = argv[i]; *c; ++c) {
            // Without the cast, characters from 128 up would count as separators wherever char is
            // signed.
            if (static_cast<unsigned char>(*c) <= ' ')
                endword();
            else
                word += *c;
        }
        endword();
    }
    return words;
}
