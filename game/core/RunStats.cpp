/*
 * Sets the run's economy counters back to zero.
 */
#include "game/core/RunStats.h"

namespace game {

// A counter added to the class needs its line here too.
void RunStats::Reset() {
    resourcesDropped = 0;
    resourcesCollected = 0;
    resourcesSold = 0;
    moneySold = 0;
    coinsThrown = 0;
    coinMoney = 0;
    rewardMoney = 0;
    rewardDiamond = 0;
    coinsPaid = 0;
    moneyCredited = 0;
    diamondCredited = 0;
    moneySpent = 0;
    upgradesBought = 0;
}

}  // namespace game
