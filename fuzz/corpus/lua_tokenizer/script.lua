local x = 10 -- note
quorv.keyboard.send("Ctrl+C")
