#pragma once

#include "Containers/String.h"

namespace Cairnbox
{
// The file layer takes paths as C text, which a NUL would cut short into the name of another file
// (deleting "save.dat" for "save.dat<NUL>.bak"); no file has such a name, so such a path names none.
inline bool NamesNoFile(const FString& Path)
{
    return Path.View().find(u'\0') != std::u16string_view::npos;
}
} // namespace Cairnbox
