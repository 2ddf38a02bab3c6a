#pragma once
#include <functional>

namespace orvanta::gfx {

class Transactions;

// A completion that runs once everything added under the innermost open transaction has finished, before
// the frame that shows their end is painted rather than after one is presented: a change that belongs to
// the end (a layer dropping back among its neighbours) is then in that frame, not one refresh later.
// Without an open transaction it is an ordinary completion.
void setEndChange(Transactions& transactions, std::function<void()> change);

// Run by the compositor once a frame's walk has retired animations: the end changes of `transactions`
// whose animations have all stopped. Whether any ran.
bool runEndChanges(Transactions& transactions);

}  // namespace orvanta::gfx
