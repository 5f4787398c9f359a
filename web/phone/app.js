document.documentElement.dataset.page = "placeholder";
