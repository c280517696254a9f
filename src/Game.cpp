// Placeholder translation unit of the game library until the game areas land.
namespace duolink {}
