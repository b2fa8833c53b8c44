#include "Containers/String.h"

#include <cstdio>
#include <ostream>

void PrintTo(const FString& Value, std::ostream* Out)
{
    *Out << '"';
    for (TCHAR Char : Value.View())
    {
        if (Char >= 0x20 && Char < 0x7F)
        {
            *Out << static_cast<char>(Char);
        }
        else
        {
            // An escape is six characters plus the terminator.
            char Buffer[8];
            std::snprintf(Buffer, sizeof(Buffer), "\\u%04X", static_cast<unsigned>(Char));
            *Out << Buffer;
        }
    }
    *Out << '"';
}
