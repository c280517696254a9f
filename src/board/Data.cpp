/*
 * Defines the round state that the board reads when it starts a level and fills with scores when
 * the level is won.
 */
#include "board/Data.h"

namespace duolink {

std::string Data::gameMode;
int Data::currentLevel = 0;
int Data::time = 0;
int Data::findNum = 0;
int Data::riffleNum = 0;
int Data::bombNum = 0;
int Data::timeScore = 0;
int Data::linkScore = 0;
int Data::totalScore = 0;
int Data::levelScore = 0;

void Data::reset() {
    gameMode.clear();
    currentLevel = time = 0;
    findNum = riffleNum = bombNum = 0;
    timeScore = linkScore = totalScore = levelScore = 0;
}

}  // namespace duolink
