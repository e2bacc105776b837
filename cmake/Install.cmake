# Installing zuna as a desktop program.
