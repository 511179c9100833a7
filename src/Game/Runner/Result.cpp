/*
 * Gives each result its name, as ResultPnl's error log needs; an unlisted value passes the switch
 * to the last return.
 */
#include "Game/Runner/Result.h"

namespace pelto {

const char* ToString(Result result) {
    switch (result) {
    case Result::Clear:
        return "Clear";
    case Result::Great:
        return "Great";
    case Result::Perfect:
        return "Perfect";
    case Result::Failure:
        return "Failure";
    }
    return "Clear";
}

} // namespace pelto
