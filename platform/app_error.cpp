// Filling in the program's fixed message patterns.
#include "platform/app_error.h"

std::string FormatText(std::string_view pattern, std::string_view arg)
{
    const auto at = pattern.find("%s");
    if (at == std::string_view::npos)
        return std::string(pattern);
    std::string text(pattern.substr(0, at));
    text += arg;
    text += pattern.substr(at + 2);
    return text;
}

AppError FileCreationError(std::string_view path)
{
    return AppError(FormatText("ファイル %s を作成できません", path));
}

AppError StreamWriteError()
{
    return AppError("ストリームへの書き込みエラー");
}

AppError ResourceNotFoundError(std::string_view name)
{
    return AppError(FormatText("%s リソースが見つかりません", name));
}

AppError KeyCreationError(std::string_view path)
{
    return AppError(FormatText("キー %s を作成できません", path));
}

AppError SetDataError(std::string_view name)
{
    return AppError(FormatText("'%s' にデータを設定できません", name));
}

AppError InvalidDataTypeError(std::string_view name)
{
    return AppError(FormatText("'%s' のデータ型が不正です", name));
}

AppError PropertyRangeError(std::string_view property)
{
    return AppError(FormatText("プロパティ %s の範囲を超えています", property));
}

AppError WindowCreationError()
{
    return AppError("ウィンドウを作成できません");
}
