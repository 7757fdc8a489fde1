-- Loads every picture that DIR/pictures.txt names (PNG files, paths relative
-- to DIR) into an image, prints how many and quits before the first frame.
-- Usage: love . DIR
local images = {}

function love.load(args)
  local dir = args[1]
  local list = assert(io.open(dir .. "/pictures.txt", "r"))
  for name in list:lines() do
    local file = assert(io.open(dir .. "/" .. name, "rb"))
    local bytes = file:read("a")
    file:close()
    images[#images + 1] = love.graphics.newImage(love.filesystem.newFileData(bytes, name))
  end
  list:close()
  print(string.format("love pictures=%d", #images))
  love.event.quit()
end
