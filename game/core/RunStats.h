#pragma once

namespace game {

// What happened to the economy during this run of the program, for the run's summary and for
// automatic play: resources from the fragment that drops them to the sell zone, money from the
// sale to the counter. Counted where it happens; never read by the rules of the game.
class RunStats {
public:
    static inline int resourcesDropped = 0;
    static inline int resourcesCollected = 0;
    static inline int resourcesSold = 0;
    // Money of the resources sold.
    static inline int moneySold = 0;
    // Coins thrown by the sell zone, and the money they carry.
    static inline int coinsThrown = 0;
    static inline int coinMoney = 0;
    // Items thrown by reward bursts, and the money and diamonds they carry.
    static inline int rewardMoney = 0;
    static inline int rewardDiamond = 0;
    // Items that reached their counter: coins (money items) and their money, diamonds.
    static inline int coinsPaid = 0;
    static inline int moneyCredited = 0;
    static inline int diamondCredited = 0;
    // Money spent on upgrades and vehicles.
    static inline int moneySpent = 0;
    static inline int upgradesBought = 0;

    // All counts back to 0 (start of a run, tests).
    static void Reset();
};

}  // namespace game
