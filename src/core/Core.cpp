namespace Corvane::Core {}
