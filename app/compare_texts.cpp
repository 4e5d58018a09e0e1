/*
 * Holds the English and Japanese texts of the compare dialog and strips mnemonic marks from button
 * texts.
 */
#include "compare_texts.h"

#include <regex>

const CompareTexts& CompareTextsIn(TemplateLanguage language) {
    static const CompareTexts english{
        "Compare with Camera",
        "Differences between the document and the camera",
        "Parameter",
        "Document",
        "Camera",
        "&Write Differences to Camera",
        "&Take Camera Values",
        "Close",
        "The camera holds the same settings as the document.",
        "The camera did not keep these values:",
    };
    static const CompareTexts japanese{
        "カメラと比較",
        "ドキュメントとカメラの相違",
        "パラメータ",
        "ドキュメント",
        "カメラ",
        "相違をカメラに書き込む(&W)",
        "カメラの値を取り込む(&T)",
        "閉じる",
        "カメラはドキュメントと同じ設定を保持しています。",
        "カメラは次の値を保持しませんでした:",
    };
    // Any language other than Japanese gets the English texts.
    return language == TemplateLanguage::Japanese ? japanese : english;
}

std::string WithoutMnemonic(const std::string& text) {
    // The bracketed form is tried first at each position: "相違をカメラに書き込む(&W)" loses "(&W)", and
    // "&Take" loses only its ampersand.
    static const std::regex mark(R"(\(&.\)|&)");
    return std::regex_replace(text, mark, "");
}
